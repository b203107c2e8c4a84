@echo off
top
if errorlevel 1 pause
