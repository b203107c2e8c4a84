echo off
C:
cd \
call COMMAND
C:
echo off
cd\tolvacga
tolva
