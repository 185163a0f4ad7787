/*
 * Picks a language from a locale name and returns the fatal-message caption and texts for it from
 * one constant table of rows. LanguageFromLocale and UserLanguage produce a LanguageId, and
 * FatalCaption and FatalText look that id up. So any id without a row, and any locale that matches
 * no row, ends in English. The texts are constant strings that last for the whole program, so
 * callers may keep the pointers.
 */
#include "app/fatal_messages.h"

#include <cctype>

#include "platform/system.h"

namespace {

// One row per language. Both lookups scan the rows in order and take the first match, and the
// first row is the fallback for unknown ids, so the English row has to stay first.
struct LanguageRow {
  int language;
  const char* code;  // ISO 639-1 prefix of a locale name
  const char* caption;
  const char* anotherInstance;
  const char* noSoundDevice;
  const char* soundDeviceBusy;
  const char* videoDecoderHung;
};

// Byte for byte as the game has always shown them, odd spaces included (the
// hung video decoder's text is the game's own, newer one).
const LanguageRow kRows[] = {
    {kLangEnglish, "en", "Error",
     "Another instance of Brisel Lyrvan is already running.\n Please close this application in order to continue.",
     "No sound device found.\nThis game requires sound in order to run.",
     "Sound device in use by another application.\nYou will need to close that application in order to run this game.",
     "A video stopped responding.\nThe game has to close."},
    {kLangGerman, "de", "Fehler",
     "Es läuft bereits eine Version von\nBrisel Lyrvan. Zum Fortfahren bitte\ndiese Anwendung schließen.",
     "Keine Soundkarte gefunden.\nDieses Spiel erfordert eine Soundkarte.",
     "Soundkarte durch andere Anwendung blockiert.\nBitte die betreffende Anwendung schließen, um das Spiel starten zu können.",
     "Ein Video reagiert nicht mehr.\nDas Spiel muss beendet werden."},
    {kLangSpanish, "es", "Error", "Brisel Lyrvan ya se está ejecutando.\nCierra esta aplicación para continuar.",
     "No se ha encontrado ningún dispositivo de sonido.\nEste juego necesita sonido para poder ser ejecutado.",
     "El dispositivo de sonido está en uso por otra aplicación.\nDebes cerrar esa aplicación para poder ejecutar el juego.",
     "Un vídeo ha dejado de responder.\nEl juego tiene que cerrarse."},
    {kLangFrench, "fr", "Erreur",
     "Brisel Lyrvan est déjà ouvert.\n Veuillez fermer cette application pour pouvoir continuer.",
     "Aucun périphérique audio n'a été trouvé.\nCe jeu ne peut être lancé sans son.",
     "Le périphérique audio est déjà utilisé par une autre application.\nFermez cette application pour pouvoir lancer le jeu.",
     "Une vidéo ne répond plus.\nLe jeu doit se fermer."},
    {kLangItalian, "it", "Errore",
     "Un'altra istanza di Brisel Lyrvan è già in esecuzione.\nChiudere questa applicazione per continuare.",
     "Nessuna periferica audio rilevata.\nQuesto gioco richiede l'audio per funzionare.",
     "La periferica audio è utilizzata da un'altra applicazione.\nChiudi l'altra applicazione per avviare il gioco.",
     "Un video non risponde più.\nIl gioco deve essere chiuso."},
    {kLangDutch, "nl", "Fout",
     "Er is al een versie van Brisel Lyrvan actief.\nSluit de toepassing af om verder te gaan.",
     "Geen audio-apparaat gevonden\nDit spel vereist een audio-apparaat om gespeeld te kunnen worden.",
     "Het audio-apparaat is in gebruik door een andere toepassing.\nSluit de toepassing af om het spel te kunnen spelen.",
     "Een video reageert niet meer.\nHet spel moet worden afgesloten."},
    {kLangPolish, "pl", "Błąd",
     "Jedna wersja Brisel Lyrvan jest już uruchomiona. \nZamknij ten program, by kontynuować.",
     "Nie odnaleziono żadnego urządzenia dźwiękowego.\nDźwięk jest niezbędny do tego, aby uruchomić grę.",
     "Urządzenie dźwiękowe jest wykorzystywane przez inną aplikację.\nMusisz ją zamknąć, jeśli chcesz uruchomić grę.",
     "Film przestał odpowiadać.\nGra musi zostać zamknięta."},
    {kLangPortuguese, "pt", "Erro",
     "Uma outra instância de Brisel Lyrvan.\n já está rodando. Para continuar, por favor feche esta aplicação.",
     "Nenhum dispositivo de som encontrado.\nEste jogo só pode ser executado com som.",
     "O dispositivo de som está sendo usado por outro aplicativo.\nVocê deve fechar este aplicativo para executar este jogo.",
     "Um vídeo parou de responder.\nO jogo precisa ser fechado."},
    {kLangRussian, "ru", "Ошибка", "Brisel Lyrvan уже запущена.\n Закройте приложение, чтобы продолжить.",
     "Звуковое устройство не обнаружено.\n Для запуска игры требуется звуковое устройство.",
     "Звуковое устройство используется другим приложением.\nЗакройте это приложение, чтобы запустить игру.",
     "Видео перестало отвечать.\nИгра будет закрыта."},
};

// A linear scan over the nine rows. An id with no row gets kRows[0] rather than null, so
// FatalCaption and FatalText always return one of the table's strings.
const LanguageRow& RowFor(int language) {
  for (const LanguageRow& row : kRows)
    if (row.language == language) return row;
  return kRows[0];
}

}  // namespace

int LanguageFromLocale(const std::string& locale) {
  // The empty string, one-character names such as C, and anything shorter end here, before
  // locale[1] is read.
  if (locale.size() < 2) return kLangEnglish;
  // Only a two-letter language code followed by nothing, "_", "." or "@" counts.
  if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2]))) return kLangEnglish;
  // Only the first two characters are lowered. The row codes are lowercase, so PL_pl and pl_PL
  // both give Polish.
  char code[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
                  static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1]))), 0};
  for (const LanguageRow& row : kRows)
    if (code[0] == row.code[0] && code[1] == row.code[1]) return row.language;
  return kLangEnglish;
}

// An empty locale string from the platform gives English.
int UserLanguage() { return LanguageFromLocale(platform::GetUserLocale()); }

const char* FatalCaption(int language) { return RowFor(language).caption; }

const char* FatalText(FatalMessage message, int language) {
  const LanguageRow& row = RowFor(language);
  // Each message has its own column in the row.
  switch (message) {
    case FatalMessage::AnotherInstance:
      return row.anotherInstance;
    case FatalMessage::NoSoundDevice:
      return row.noSoundDevice;
    case FatalMessage::SoundDeviceBusy:
      return row.soundDeviceBusy;
    case FatalMessage::VideoDecoderHung:
      return row.videoDecoderHung;
  }
  // Reached only for values outside the four enumerators, which then get the another-instance text
  // rather than null.
  return row.anotherInstance;
}
