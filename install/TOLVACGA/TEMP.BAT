echo off
\tolvacga\dosbat
