@echo off
echo quiet
