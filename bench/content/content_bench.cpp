// Loading a large catalogue and parsing a long note track, from memory (the
// file layer reads a file whole before either is parsed).
#include <benchmark/benchmark.h>

#include <string>

#include "content/content_database.h"
#include "content/song_track.h"
#include "data/xml_document.h"

namespace {

// The catalogue ties everything to the song index i. For i = 7 it writes artist "a7", parts
// "d7solo", "d7part1" and "d7part2", video "v7" and song "7". The song refers to the others by
// those ids, one group lists every song, and one leaderboard mapping is written per song.
std::string MakeCatalogue(int songs) {
  std::string xml = "<?xml version=\"1.0\"?>\n<Content>\n<Artist_table>\n";
  for (int i = 0; i < songs; ++i)
    xml += "<Artist id=\"a" + std::to_string(i) + "\" name=\"Artist " + std::to_string(i) + "\" gender=\"male\"/>\n";
  xml += "</Artist_table>\n<SongData_table>\n";
  // Each song gets three SongData rows, for example id "d7part1" with filename
  // "songs/s7/part1.xml".
  for (int i = 0; i < songs; ++i)
    for (const char* part : {"solo", "part1", "part2"})
      xml += "<SongData id=\"d" + std::to_string(i) + part + "\" name=\"x\" filename=\"songs/s" + std::to_string(i) +
             "/" + part + ".xml\"/>\n";
  xml += "</SongData_table>\n<AV_table>\n";
  for (int i = 0; i < songs; ++i)
    xml += "<AV id=\"v" + std::to_string(i) + "\" video_filename=\"v.vid\" thumb_filename=\"t.tex\"/>\n";
  xml += "</AV_table>\n<Song_table>\n";
  // The Song row names its video, its artist and its three parts by the ids written above, so
  // loading must resolve each reference.
  for (int i = 0; i < songs; ++i) {
    const std::string n = std::to_string(i);
    xml += "<Song id=\"" + n + "\" name=\"Song " + n + "\" av_id=\"v" + n + "\" artist_id=\"a" + n +
           "\" lenience=\"1.0\"><SongData id=\"d" + n + "solo\" part=\"solo\"/><SongData id=\"d" + n +
           "part1\" part=\"part1\"/><SongData id=\"d" + n + "part2\" part=\"part2\"/></Song>\n";
  }
  xml += "</Song_table>\n<SongGroup_table><Group id=\"1\" name=\"All\">";
  for (int i = 0; i < songs; ++i) xml += "<Song id=\"" + std::to_string(i) + "\"/>";
  // The attract-mode table is written empty; a leaderboard map follows for every song.
  xml += "</Group></SongGroup_table>\n<AttractModeSong_table/>\n<Leaderboard_table><Mappings>";
  for (int i = 0; i < songs; ++i) xml += "<Map song=\"" + std::to_string(i) + "\" leaderboard=\"b\"/>";
  xml += "</Mappings></Leaderboard_table>\n</Content>\n";
  return xml;
}

// Each page holds 8 notes: 7 sung notes, then a self-closing midi 36 note with end 0 and no text.
// The page id i / 8 therefore counts pages, and 5000 notes make 625 pages.
std::string MakeTrack(int notes) {
  std::string xml = "<?xml version=\"1.0\"?>\n<Track><Pages>\n";
  float t = 1.0f;
  // Sung notes start at t = 1.0 and step by 0.5, each lasting 0.45 s. Their pitches cycle through
  // 55 to 74. std::to_string prints the times with six decimals, such as "1.000000".
  for (int i = 0; i < notes;) {
    xml += "<Page id=\"" + std::to_string(i / 8) + "\" spoken=\"0\" microphone=\"both\"><Notes>\n";
    for (int k = 0; k < 7 && i < notes; ++k, ++i, t += 0.5f)
      xml += "<Note midi_note=\"" + std::to_string(55 + i % 20) + "\" special=\"0\" start=\"" + std::to_string(t) +
             "\" end=\"" + std::to_string(t + 0.45f) + "\">la</Note>\n";
    // The eighth note takes the time after the page's last step, without advancing t. It is
    // skipped when the notes run out mid-page.
    if (i < notes) {
      xml += "<Note midi_note=\"36\" special=\"0\" start=\"" + std::to_string(t) + "\" end=\"0\"/>\n";
      ++i;
    }
    xml += "</Notes></Page>\n";
  }
  return xml + "</Pages></Track>\n";
}

// Loading must grow with the catalogue, not with its square: every song
// resolves its artist, video and parts, every group its songs.
void BM_LoadCatalogue(benchmark::State& state) {
  // The text is built outside the timed loop, so only the parse is measured.
  const std::string xml = MakeCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh database per iteration makes each load start empty.
    ContentDatabase db;
    benchmark::DoNotOptimize(db.LoadFromText(xml));
    benchmark::DoNotOptimize(db.GetSongCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
  // The catalogue size is reported as N for the fit requested by Complexity() below.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadCatalogue)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// The catalogue loads once, untimed; the id looked up is the highest one, such as "999" for 1000
// songs.
void BM_FindLastSong(benchmark::State& state) {
  const int songs = static_cast<int>(state.range(0));
  ContentDatabase db;
  db.LoadFromText(MakeCatalogue(songs));
  const std::string last = std::to_string(songs - 1);
  for (auto _ : state) benchmark::DoNotOptimize(db.FindSong(last));
}
BENCHMARK(BM_FindLastSong)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_ParseTrack5000Notes(benchmark::State& state) {
  const std::string xml = MakeTrack(5000);
  for (auto _ : state) {
    SongTrack track;
    // The parse and the pitch-range pass are both inside the timed loop.
    benchmark::DoNotOptimize(LoadSongTrackFromText(xml, "bench", track));
    track.UpdatePitchRange();
    benchmark::DoNotOptimize(track.pages.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_ParseTrack5000Notes)->Unit(benchmark::kMillisecond);

// The count of attributes per element that runs before every parse: over a
// large clean catalogue it is a small share of the load above; over a 1 MB
// element of 105,418 attributes (a two-minute parse) it is what refuses it.
void BM_CountAttributesBeforeTheParse(benchmark::State& state) {
  std::string xml;
  // Argument 0 counts over a clean catalogue; argument 1 builds one crowded element.
  if (state.range(0) == 0) {
    xml = MakeCatalogue(3000);
  } else {
    xml = "<r><e";
    for (int i = 1; i <= 105418; ++i) {
      xml += ' ';
      // Each name spells i in base 26, least significant digit first: 1 gives "b", 26 gives "ab"
      // and 27 gives "bb". No two names are the same, and none runs past four letters.
      for (int n = i; n > 0; n /= 26) xml += static_cast<char>('a' + n % 26);
      xml += "=''";
    }
    xml += "/></r>";
  }
  // Only the scan is timed; its result is kept from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(FindCrowdedXmlElement(xml.data(), xml.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
  state.SetLabel(state.range(0) == 0 ? "3,000-song catalogue" : "105,418 attributes on one element");
}
BENCHMARK(BM_CountAttributesBeforeTheParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
