echo off
b:
cd \
call GAME
C:
echo off
cd\tolvacga
tolva
