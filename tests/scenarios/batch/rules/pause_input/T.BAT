@echo off
pause < KEY.TXT
echo y| pause
pause < EMPTY.TXT
type KEY.TXT
