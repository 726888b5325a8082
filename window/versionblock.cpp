// The executable's version block.
