echo off
rem Starting batch file for Hercules cards. To use it:
rem   CD\TOLVACGA, DEL TOLVA.BAT, COPY HERCULES.BAT TOLVA.BAT, TOLVA
rem It turns on the CGA emulation first (again on every cycle, which the
rem resident emulator takes in its stride), then does what TOLVA.BAT does.
c:
path C:\TOLVACGA;C:\
cd \tolvacga
cgaemu /E
desktop
\tolvacga\temp
