// tessaly-cli export: the net's picture as a metafile or as SVG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "CommandLine.h"
#include "NetCommands.h"
#include "support/CommandFolder.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

using testing::kData;
using testing::ReadBytes;
using testing::Result;
using testing::RunCli;
using ExportCommandTest = testing::CommandFolderTest;

// The fixture net that holds an object of every class, shared by the export tests.
const std::string kEveryClass = (kData / "nets" / "every_class.pn2").string();

// Reads four bytes at offset at in host byte order; the caller must keep at + 4 within bytes.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST_F(ExportCommandTest, MetafileAndSvgOfTheWholeNet) {
  ASSERT_EQ(RunCli({"export", kEveryClass, In("net.emf")}).exitCode, kExitOk);
  const std::string emf = ReadBytes(In("net.emf"));
  // The file must be larger than 88 bytes before the fixed-offset header fields are read.
  ASSERT_GT(emf.size(), 88u);
  EXPECT_EQ(Read32(emf, 40), 0x464D4520u);
  // The header field at 48 must equal the file size, and the one at 52 must equal the number of
  // records counted below.
  EXPECT_EQ(Read32(emf, 48), emf.size());
  // The records chain to the end record exactly at the end of the file.
  std::size_t at = 0, records = 0;
  // Each record holds its own byte length at offset 4, so adding it steps to the next record.
  while (at < emf.size()) {
    at += Read32(emf, at + 4);
    ++records;
  }
  EXPECT_EQ(at, emf.size());
  EXPECT_EQ(records, Read32(emf, 52));
  // The end record takes the last 20 bytes of the file, so its type is read 20 bytes before the
  // end.
  EXPECT_EQ(Read32(emf, emf.size() - 20), 14u);  // EMR_EOF

  // The upper-case ".SVG" still selects SVG, so the extension is matched regardless of case.
  ASSERT_EQ(RunCli({"export", kEveryClass, In("net.SVG")}).exitCode, kExitOk);
  const std::string svg = ReadBytes(In("net.SVG"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">p1</text>"), std::string::npos);  // the place's label
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST_F(ExportCommandTest, BadInput) {
  // An unknown extension or a missing output is a usage error. A net that cannot be read gives
  // kExitNetFailed. An output folder that does not exist gives kExitError with the file named.
  EXPECT_EQ(RunCli({"export", kEveryClass, In("net.png")}).exitCode, kExitUsage);
  EXPECT_EQ(RunCli({"export", kEveryClass}).exitCode, kExitUsage);
  EXPECT_EQ(RunCli({"export", In("missing.pn2"), In("x.svg")}).exitCode, kExitNetFailed);
  const Result unwritable = RunCli({"export", kEveryClass, In("no/such/folder/x.emf")});
  EXPECT_EQ(unwritable.exitCode, kExitError);
  EXPECT_NE(unwritable.err.find("x.emf"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::cli
