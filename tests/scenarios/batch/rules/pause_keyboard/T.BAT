@echo off
pause
echo after the key
