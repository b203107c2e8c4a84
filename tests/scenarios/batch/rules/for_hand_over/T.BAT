@echo off
for %%x in (a b) do NEXT %%x
echo not after a hand-over
