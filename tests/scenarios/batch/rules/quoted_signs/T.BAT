@echo off
echo "quoted > not a file"
echo "a < b" and "c | d"
echo "x" > SAID.TXT
type SAID.TXT
if exist NOT echo NOT was made
if exist SAID.TXT echo SAID.TXT was made
