echo off
rem The file viewer of the menu bar's shOw: pages through the desktop's notes.
cls
type \tolvacga\readme.txt
pause
cls
type \tolvacga\keys.txt
pause
