/*
 * Builds the academy's fixed table of teaching clips once and lets callers look one up by folder.
 * MakeClips builds the demonstration note lists from two helpers: Run spaces notes evenly and Join
 * appends one list to another. It then returns every clip in lesson order, from the welcome and
 * warm-ups through the four lessons. Clips keeps that table in a function-local static, so the
 * first call builds it and later calls return the same vector. FindClip scans that vector, and
 * since the table is never changed, pointers into it stay valid for the rest of the run.
 */
#include "clips.h"

namespace academyvideos {

namespace {

// Notes one after the other from `start`, each `length` long with a short gap.
std::vector<DemoNote> Run(std::initializer_list<int> midis, double start, double length, double gap = 0.12) {
  std::vector<DemoNote> notes;
  double t = start;
  for (int midi : midis) {
    // Each note sounds for length minus gap, so neighbours never touch. For example, Run({60, 62},
    // 0.4, 0.55) gives 60 from 0.4 to 0.83 and 62 from 0.95 to 1.38.
    notes.push_back({midi, t, t + length - gap});
    // The next start moves on by the full length, so the gap comes out of each note rather than
    // being added between them. n notes therefore span start + n*length.
    t += length;
  }
  return notes;
}

// a is taken by value, so the caller's list is copied or moved in. Times are kept as given, so b's
// notes must already start after a's to play in order.
std::vector<DemoNote> Join(std::vector<DemoNote> a, const std::vector<DemoNote>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Welcome and intro clips last kIntro and every other clip kShort. Each demonstration built here
// ends before 6 s; the longest, steps, ends at 5.23 s.
constexpr double kIntro = 7.5;  // seconds
constexpr double kShort = 6.0;

std::vector<Clip> MakeClips() {
  // One note held from 0.6 s to 3.0 s, shared by the first warm-up's intro and its retry clip.
  const auto hold = std::vector<DemoNote>{{60, 0.6, 3.0}};
  // Up by single steps and back down, nine notes.
  const auto steps = Run({60, 62, 64, 65, 67, 65, 64, 62, 60}, 0.4, 0.55);
  // Three three-note phrases at 0.45 s per note. Each phrase's last note ends 0.57 s before the
  // next phrase starts (1.53 s, then 2.1 s), leaving room for kBreaths' breath marks.
  const auto phrases =
      Join(Join(Run({62, 62, 64}, 0.3, 0.45), Run({64, 64, 65}, 2.1, 0.45)), Run({65, 64, 62}, 3.9, 0.45));
  const auto arch = Run({60, 64, 67, 72, 67, 64, 60}, 0.4, 0.6);
  // Three 1.2 s notes with 0.3 s between them, joined by hand because the spacing differs from
  // Run's.
  const auto held = Join(Join(std::vector<DemoNote>{{60, 0.3, 1.5}}, {{64, 1.8, 3.0}}), {{67, 3.3, 4.5}});
  const auto leaps = Run({60, 67, 64, 72, 67, 60}, 0.3, 0.7);
  const auto beat = Run({62, 62, 64, 64, 66, 66, 64, 62}, 0.5, 0.5);
  // Two phrases with a pause for the breath mark: the first phrase ends at 1.98 s and the second
  // starts at 2.6 s.
  const auto breath = Join(Run({62, 64, 65}, 0.3, 0.6), Run({65, 64, 62}, 2.6, 0.6));
  // harmony and melody share start and length, so their i-th notes sound together, 3 or 4
  // semitones apart (64-60=4, 65-62=3).
  const auto harmony = Run({60, 62, 64, 62, 60}, 0.4, 0.8);
  const auto melody = Run({64, 65, 67, 65, 64}, 0.4, 0.8);
  // One long note, 0.4 s to 3.6 s, for the kFindNote caret to slide onto.
  const auto find = std::vector<DemoNote>{{64, 0.4, 3.6}};
  // A clip a row or two, as the lessons are read.
  // clang-format off
  return {
      // The academy's welcome (played before the menu).
      {"AC_MAIN/INTRO_1", "Добро пожаловать в Академию", "Каждый урок: послушайте, посмотрите, спойте сами.",
       "Пойте в микрофон: полоска — это высота и длина ноты.", Demo::kNotes,
       Run({60, 64, 67, 72}, 0.5, 0.8), {}, kIntro},
      // Warm-ups.
      {"AC_WU/INTRO", "Разминка 1: держите ноту", "Вдохните и тяните «а-а» на одной ноте.",
       "Голос ровный и спокойный до конца полоски.", Demo::kNotes, hold, {}, kIntro},
      {"AC_WU/EX1_GO", "Ваша очередь", "Тяните каждую ноту ровно до конца полоски.", "Дышите до начала ноты.",
       Demo::kNone, {}, {}, kShort},
      {"AC_WU/EX1_WIN", "Отлично!", "Нота держится ровно.", "Ещё один раз — для закрепления.", Demo::kNone, {}, {},
       kShort},
      {"AC_WU/EX1_LOSE", "Почти получилось", "Сначала послушайте ноту, потом тяните её.",
       "Не меняйте высоту, пока полоска не кончится.", Demo::kNotes, hold, {}, kShort},
      {"AC_WU/EX2_INTR", "Разминка 2: вверх и вниз", "Пойте до-ре-ми-фа-соль и обратно.",
       "Каждая нота — ровно на шаг выше или ниже.", Demo::kNotes, steps, {}, kIntro},
      {"AC_WU/EX2_GO", "Ваша очередь", "Шаг за шагом вверх, потом вниз.", "Следите, как поднимаются полоски.",
       Demo::kNone, {}, {}, kShort},
      {"AC_WU/EX2_WIN", "Отлично!", "Все шаги на месте.", "Ещё раз — чуть увереннее.", Demo::kNone, {}, {}, kShort},
      {"AC_WU/EX2_LOSE", "Почти получилось", "Шаги маленькие: поднимайте голос совсем чуть-чуть.",
       "Слушайте каждую ноту перед шагом.", Demo::kNotes, steps, {}, kShort},
      {"AC_WU/EX3_INTR", "Разминка 3: дыхание между фразами", "Короткая фраза, быстрый вдох, следующая фраза.",
       "Вдыхайте в паузах, а не посреди фразы.", Demo::kBreaths, phrases, {}, kIntro},
      {"AC_WU/EX3_GO", "Ваша очередь", "В каждой паузе — быстрый вдох.", "Плечи не поднимайте.", Demo::kNone, {}, {},
       kShort},
      {"AC_WU/EX3_WIN", "Отлично!", "Дыхание успевает за песней.", "Ещё раз — так же спокойно.", Demo::kNone, {}, {},
       kShort},
      {"AC_WU/EX3_LOSE", "Почти получилось", "Вдыхайте сразу, как кончилась фраза.",
       "Тогда воздуха хватит на следующую.", Demo::kBreaths, phrases, {}, kShort},
      {"AC_WU/EX4_INTR", "Разминка 4: плавная дуга", "Поднимайтесь к высокой ноте и мягко спускайтесь.",
       "Наверху не кричите: голос лёгкий.", Demo::kNotes, arch, {}, kIntro},
      {"AC_WU/EX4_GO", "Ваша очередь", "Вверх по дуге и обратно вниз.", "Высокая нота — лёгким голосом.",
       Demo::kNone, {}, {}, kShort},
      {"AC_WU/EX4_WIN", "Отлично!", "Дуга получилась плавной.", "Последний раз — и разминка готова.", Demo::kNone, {},
       {}, kShort},
      {"AC_WU/EX4_LOSE", "Почти получилось", "Не спешите наверх: каждая нота — ступенька.",
       "Спускайтесь так же медленно, как поднимались.", Demo::kNotes, arch, {}, kShort},
      {"AC_WU/OUTRO", "Разминка окончена", "Голос разогрет.", "Теперь выберите урок «Высота тона».", Demo::kNone, {},
       {}, kShort},
      // Lesson 1: pitch.
      {"AC_PITCH/INTRO", "Урок 1: высота тона", "Нота — это высота звука.",
       "Послушайте ноту и спойте её так же высоко.", Demo::kNotes, held, {}, kIntro},
      {"AC_PITCH/GO_1", "Часть 1: ваша очередь", "Пойте каждую ноту на высоте её полоски.",
       "Метка голоса должна лечь на полоску.", Demo::kFindNote, find, {}, kShort},
      {"AC_PITCH/WIN", "Часть 1 пройдена", "Вы поёте ноты на нужной высоте.", "Теперь ноты будут прыгать.",
       Demo::kNone, {}, {}, kShort},
      {"AC_PITCH/GO_2", "Часть 2: скачки", "Перед скачком услышьте следующую ноту про себя.",
       "Потом прыгайте голосом прямо на неё.", Demo::kNotes, leaps, {}, kShort},
      {"AC_PITCH/LOSE", "Попробуйте ещё раз", "Метка ниже полоски — поднимите голос,",
       "выше полоски — опустите.", Demo::kFindNote, find, {}, kShort},
      {"AC_PITCH/OUTRO", "Урок 1 окончен", "Вы слышите ноту и попадаете в неё.", "Дальше — урок «Точность».",
       Demo::kNone, {}, {}, kShort},
      // Lesson 2: accuracy.
      {"AC_ACRCY/INTRO", "Урок 2: точность", "Начинайте ноту вместе с полоской",
       "и заканчивайте, когда она кончается.", Demo::kNotes, beat, {}, kIntro},
      {"AC_ACRCY/GO_1", "Часть 1: ваша очередь", "Вступайте точно на долю.", "Считайте про себя: раз, два, три.",
       Demo::kNone, {}, {}, kShort},
      {"AC_ACRCY/WIN", "Часть 1 пройдена", "Вы вступаете вовремя.", "Теперь мелодия быстрее.", Demo::kNone, {}, {},
       kShort},
      {"AC_ACRCY/GO_2", "Часть 2: быстрая мелодия", "Короткие ноты — короткие слоги.", "Не растягивайте их.",
       Demo::kNotes, beat, {}, kShort},
      {"AC_ACRCY/LOSE", "Попробуйте ещё раз", "Смотрите на начало полоски и вступайте с ней.",
       "Опоздали — догоните на следующей ноте.", Demo::kNotes, beat, {}, kShort},
      {"AC_ACRCY/OUTRO", "Урок 2 окончен", "Вы поёте в ритм.", "Дальше — урок «Дыхание».", Demo::kNone, {}, {},
       kShort},
      // Lesson 3: breathing.
      {"AC_BRTH/INTRO", "Урок 3: дыхание", "Вдыхайте в паузах между фразами,", "а не посреди фразы.",
       Demo::kBreaths, breath, {}, kIntro},
      {"AC_BRTH/GO_1", "Часть 1: ваша очередь", "Вдох — в каждой паузе.", "Выдыхайте ровно, пока поёте.",
       Demo::kNone, {}, {}, kShort},
      {"AC_BRTH/WIN", "Часть 1 пройдена", "Воздуха хватает на каждую фразу.",
       "Теперь одна длинная фраза на одном вдохе.", Demo::kNone, {}, {}, kShort},
      {"AC_BRTH/GO_2", "Часть 2: длинная фраза", "Глубокий вдох животом,", "потом выдыхайте медленно и ровно.",
       Demo::kBreaths, breath, {}, kShort},
      {"AC_BRTH/LOSE", "Попробуйте ещё раз", "Не выдыхайте всё на первой ноте:",
       "воздуха должно хватить до конца фразы.", Demo::kBreaths, breath, {}, kShort},
      {"AC_BRTH/OUTRO", "Урок 3 окончен", "Дыхание держит ваш голос.", "Дальше — урок «Гармония».", Demo::kNone, {},
       {}, kShort},
      // Lesson 4: harmony.
      {"AC_HARM/INTRO", "Урок 4: гармония", "Мелодия звучит сверху (бирюзовая),",
       "а вы поёте свою линию на терцию ниже (янтарную).", Demo::kHarmony, harmony, melody, kIntro},
      {"AC_HARM/GO_1", "Часть 1: ваша очередь", "Слушайте мелодию,", "но держитесь своей нижней линии.",
       Demo::kHarmony, harmony, melody, kShort},
      {"AC_HARM/WIN", "Часть 1 пройдена", "Два голоса звучат вместе.", "Теперь линии расходятся дальше.",
       Demo::kNone, {}, {}, kShort},
      {"AC_HARM/GO_2", "Часть 2: два голоса", "Мелодия идёт вверх,", "а ваша линия может стоять на месте.",
       Demo::kHarmony, harmony, melody, kShort},
      {"AC_HARM/LOSE", "Попробуйте ещё раз", "Не тянитесь за мелодией:", "пойте только свои ноты.", Demo::kHarmony,
       harmony, melody, kShort},
      {"AC_HARM/OUTRO", "Академия окончена", "Поздравляем! Вы прошли все четыре урока.",
       "Теперь пойте любимые песни.", Demo::kNone, {}, {}, kShort},
  };
  // clang-format on
}

}  // namespace

// The local static is built on the first call only, and C++ runs its initialization once even if
// several threads call at the same time.
const std::vector<Clip>& Clips() {
  static const std::vector<Clip> clips = MakeClips();
  return clips;
}

// Compares folder exactly and case-sensitively with each clip in table order. Returns a pointer
// into the static table for the first match, or nullptr if none matches.
const Clip* FindClip(const std::string& folder) {
  for (const Clip& clip : Clips())
    if (folder == clip.folder) return &clip;
  return nullptr;
}

}  // namespace academyvideos
