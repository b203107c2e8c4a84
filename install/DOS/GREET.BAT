@echo off
hello
if errorlevel 1 pause
