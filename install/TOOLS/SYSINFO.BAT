echo off
cls
ver
echo The DOS environment:
set
pause
