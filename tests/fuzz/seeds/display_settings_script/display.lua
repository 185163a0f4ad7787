Display_Settings =
{
	adapter_num = 0;
	fullscreen = false;
	vsync = true;
	width = 1280;
	height = 720;
	refresh_rate = 60;
	quality = 2;
};