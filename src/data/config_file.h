// "Config.lua": the debug switches and the pitch detection choice, read once
// at start-up into GetConfigSwitches().
#pragma once

// Resets every switch to its default, then applies what the table "Config"
// gives. Returns true when pitch_detection_algorithm was read; its value is
// then in GetConfigSwitches().pitchDetectionAlgorithm for the microphone side.
bool LoadConfigFile();
