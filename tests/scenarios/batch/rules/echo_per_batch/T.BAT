@echo off
call ON
echo back
call OFF
echo still off
