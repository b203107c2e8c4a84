echo off
cls
dir c:\
pause
