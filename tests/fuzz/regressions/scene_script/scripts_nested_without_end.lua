-- Scripts start, update and stop their nested scripts recursively: twenty
-- thousand StartScript calls without EndScript would exhaust the stack when
-- the outermost is started. Nesting stops at 64 levels.
for i = 1, 20000 do StartScript{ name = "s" .. i } end
Move{ name = "innermost", duration = 1, translation = { x = 1 } }
