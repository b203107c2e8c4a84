@echo off
echo Type sums such as 2+3*4, then quit to go back.
bc
if errorlevel 1 pause
