echo off
del \tolvacga\icons\icons.dat
ren \tolvacga\icons\spare.dat icons.dat
