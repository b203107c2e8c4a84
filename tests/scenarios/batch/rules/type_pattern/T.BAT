@echo off
type *.TXT
type NONE.TXT
