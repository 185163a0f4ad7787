// The fatal start-up messages in the nine languages, chosen by the user's
// language. Everything else the player reads comes from the string table.
#pragma once

#include <string>

// Primary language ids, as the language tables are keyed.
enum LanguageId : int {
  kLangGerman = 7,
  kLangEnglish = 9,
  kLangSpanish = 10,
  kLangFrench = 12,
  kLangItalian = 16,
  kLangDutch = 19,
  kLangPolish = 21,
  kLangPortuguese = 22,
  kLangRussian = 25,
};

enum class FatalMessage {
  AnotherInstance,
  NoSoundDevice,
  SoundDeviceBusy,
  VideoDecoderHung,  // a movie's decoder stopped making progress while it played
};

// "pl_PL.UTF-8" -> kLangPolish; anything unknown, "C" or "" -> kLangEnglish.
int LanguageFromLocale(const std::string& locale);
// The user's language from the process environment.
int UserLanguage();

// Caption of every fatal box in that language (unknown languages: English).
const char* FatalCaption(int language);
const char* FatalText(FatalMessage message, int language);
