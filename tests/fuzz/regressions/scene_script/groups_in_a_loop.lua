-- Groups connected in a ring, and the root below itself: drawing would never end.
CreateNodeGroup{ name = "a" } CreateNodeGroup{ name = "b" } CreateNodeGroup{ name = "c" }
ConnectChild{ parent = "root", child = "a" }
ConnectChild{ parent = "a", child = "b" } ConnectChild{ parent = "b", child = "c" }
ConnectChild{ parent = "c", child = "a" } ConnectChild{ parent = "root", child = "root" }
