@echo off
vi NOTES.TXT
if errorlevel 1 pause
