// The academy's settings script ("academy/settings.lua"): its pass score read
// as the academy screens read it, and the lesson plan built from it.
#include <cstdint>

#include "frontend/flow/academy/academy_plan.h"
#include "fuzz_files.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(academy_settings) {
  fuzz::MemoryFiles files;
  files.Add(Academy::kSettingsFile, data, size);
  uint32_t score = 0;
  if (!Academy::ReadSuccessScore(&score)) return;
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(score)) Academy::ChainScreenNames(chain);
}
