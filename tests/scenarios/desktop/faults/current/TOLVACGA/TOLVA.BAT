echo off
rem Starting batch file: the desktop, then what it left to do in TEMP.BAT.
rem TEMP.BAT ends by running TOLVA again, so the cycle goes on until the
rem user leaves for DOS.
c:
path C:\TOLVACGA;C:\
cd \tolvacga
desktop
\tolvacga\temp
