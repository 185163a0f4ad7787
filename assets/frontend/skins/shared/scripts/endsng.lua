-- scripts/endsng.lua: the menu after a song ("SongCompletedScreen"). The scene
-- has four buttons; the screen folds them into three (sing again, another
-- song, main menu) by hiding the fourth button and the third label.
BuildMenuScreen{menu = "ENDSONG", title = "RESULTS_SongCompletedTitle", firstY = 330,
                items = {{"RESULTS_SingAgain", "ENDSONG_btn1text"}, {"RESULTS_AnotherSong", "ENDSONG_btn2text"},
                         {"RESULTS_ViewHighScores", "ENDSONG_btn3text"}, {"RESULTS_MainMenu", "ENDSONG_btn4text"}}}
