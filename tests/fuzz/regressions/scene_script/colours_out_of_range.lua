-- Colour numbers that do not fit a 32-bit word: NaN, infinities and values
-- far below -2^63 once converted with undefined behaviour.
CreateNodeGroup{ name = "nan", color = 0/0 }
CreateNodeGroup{ name = "inf", color = 1/0 }
CreateNodeGroup{ name = "-inf", color = -1/0 }
CreateNodeGroup{ name = "tiny", color = -1e300 }
CreateNodeGroup{ name = "huge", color = 1e300 }
CreateNodeGroup{ name = "minus one", color = -1 }
