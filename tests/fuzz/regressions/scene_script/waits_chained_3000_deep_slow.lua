-- Found by fuzzing: a Wait named as the command it waits for finds itself,
-- and ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ stop their nested scripts recursively: twenty
-- thousand StartScript calls without EndScript would exhaust the stack when
-- the outermost is started. Nesting stops at 64 levels.
for i = 1, 20000 do StartScript{ name = "s" .. i } end
Move{ name = "innermost", duration = 1, translationation = 1 }
for i = 1, 3000 do Wait{ name = "c" .. i, command = "c" .. (i - 1) } end
