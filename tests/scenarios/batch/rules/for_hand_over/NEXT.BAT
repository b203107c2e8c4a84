echo next %1
