@echo off
for %%x in (1 2 3) do call FSUB %%x
echo done
