-- Two groups per level, each connected to both groups of the next: a node
-- with two parents makes drawing walk 2^levels paths. A node belongs to one
-- group only, so the second connection of each pair is refused.
for i = 1, 60 do
  CreateNodeGroup{ name = "a" .. i } CreateNodeGroup{ name = "b" .. i }
end
ConnectChild{ parent = "root", child = "a1" } ConnectChild{ parent = "root", child = "b1" }
for i = 1, 59 do
  ConnectChild{ parent = "a" .. i, child = "a" .. (i + 1) } ConnectChild{ parent = "a" .. i, child = "b" .. (i + 1) }
  ConnectChild{ parent = "b" .. i, child = "a" .. (i + 1) } ConnectChild{ parent = "b" .. i, child = "b" .. (i + 1) }
end
