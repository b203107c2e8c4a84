echo off
cls
echo The program records (PLF files) of the desktop:
dir \tolvacga\plf\*.plf
pause
