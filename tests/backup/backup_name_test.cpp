/*
 * Checks that a backup file name carries one UTC second in compact form, and that parsing accepts
 * only that exact bare name. Paths, suffixes, wrong case, impossible months, days or hours,
 * non-digits and a space in place of the `T` all parse to an empty result.
 */
#include <gtest/gtest.h>

#include "backup/backup_name.h"
#include "backup_fixture.h"

namespace lumaquill::backup {
namespace {

using testing::some_morning;

TEST(BackupName, NamesAndReadsBackTheUtcSecond) {
  EXPECT_EQ(backup_file_name(some_morning), "lumaquill-20261213T060434Z.db");
  EXPECT_EQ(iso_utc(some_morning), "2026-12-13T06:04:34Z");
  EXPECT_EQ(file_stamp(some_morning), "20261213T060434Z");
  // Parsing the built name gives back the same time point, so naming and reading round-trip to the
  // second.
  EXPECT_EQ(parse_backup_file_name("lumaquill-20261213T060434Z.db"), some_morning);
}

TEST(BackupName, RefusesEveryOtherName) {
  for (const char* name :
       {"", "lumaquill.db", "lumaquill-20261213T060434Z.db.partial",
        "../lumaquill-20261213T060434Z.db", "backups/lumaquill-20261213T060434Z.db",
        "/tmp/lumaquill-20261213T060434Z.db", "lumaquill-20261313T060434Z.db",
        "lumaquill-20260230T060434Z.db", "lumaquill-20261213T246034Z.db",
        "lumaquill-2026121xT060434Z.db", "lumaquill-20261213T060434Z.dbx",
        "LUMAQUILL-20261213T060434Z.db", "lumaquill-20261213 060434Z.db"}) {
    // The name is streamed into the failure message so a failing case among the thirteen can be
    // told apart.
    EXPECT_FALSE(parse_backup_file_name(name)) << name;
  }
}

}  // namespace
}  // namespace lumaquill::backup
