40 DEF FNA(X) = 2 * X
