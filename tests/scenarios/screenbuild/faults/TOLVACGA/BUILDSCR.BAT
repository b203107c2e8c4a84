echo off
rem Frame command of the screen updater: paints the frame of every menu screen.
rem No CD here: the updater saves its screen in the directory it was started in.
\tolvacga\framepnt
