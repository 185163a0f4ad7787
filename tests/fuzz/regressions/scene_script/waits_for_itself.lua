-- Found by fuzzing: a Wait named as the command it waits for finds itself,
-- and asking whether it had finished recursed without end. Also a ring of
-- waits and a long chain of them.
StartScript{ name = "S" }
  Wait{ name = "w", command = "w" }
EndScript()
Wait{ name = "x", command = "y" }
Wait{ name = "y", command = "x" }
Sleep{ name = "c0", duration = 1 }
for i = 1, 3000 do Wait{ name = "c" .. i, command = "c" .. (i - 1) } end
