Skin = setmetatable({}, { __index = function(t, k) error("no " .. k) end })
Skin.Player1 = setmetatable({}, { __index = function() return {} end })
