echo off
cls
echo The icon files the PLF editor offers:
dir \tolvacga\icons\*.cga
pause
