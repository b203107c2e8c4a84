for %%y in (a b) do echo %1%%y
