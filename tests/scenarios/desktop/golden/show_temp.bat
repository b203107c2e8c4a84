echo off

command /c show
echo off
cd\tolvacga
tolva
