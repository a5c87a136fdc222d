10 PRINT "kept:", A0, B5, G3, " [", G4, "]"
