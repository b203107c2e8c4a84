@echo off
echo Bringing the host's applications in: they come as Applications on the desktop.
cd \
\HOST\IMPORT
pause
