microphones =
{
	microphone_1 = "USB Microphone";
	microphone_2 = "Built-in Audio Analog Stereo";
};