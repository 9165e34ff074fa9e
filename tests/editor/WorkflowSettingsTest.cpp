/*
 * Checks that workflow settings survive a trip through the configuration file, and which target is
 * proposed for a source. RememberFile and RememberTarget collect choices in a settings object,
 * WriteWorkflowSettings stores that object in its own group of the file, and ReadWorkflowSettings
 * builds a new object from there, with defaults where nothing is stored. The last test puts an
 * obstacle where the configuration folder belongs and expects a reported failure.
 */
#include "editor/WorkflowSettings.h"

#include <gtest/gtest.h>

#include "common/Paths.h"
#include "support/ConfigHomeTest.h"
#include "support/TempDir.h"

namespace velkor {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

class WorkflowSettingsTest : public test::ConfigHomeTest {};

TEST_F(WorkflowSettingsTest, WhatIsWrittenIsReadBackAtTheNextStartBesideTheOtherGroups) {
  const WorkflowSettings fresh = ReadWorkflowSettings();
  EXPECT_EQ(fresh.programNo, "001");
  EXPECT_EQ(fresh.pageNo, "001");
  EXPECT_EQ(fresh.lastFile[FILE_KIND_OBJECT], "");
  EXPECT_TRUE(fresh.chosenTargets.empty());

  // The folder has to exist before another group can be planted in the file. That group must come
  // through the write unchanged.
  ASSERT_TRUE(EnsureDirectory(m_dir.File("VelkorPC")));
  WriteFileBytes(ConfigFile(), "[Ports]\nCOM1=/dev/ttyUSB0\n");
  WorkflowSettings settings;
  RememberFile(settings, FILE_KIND_OBJECT, "/w/程序/blink.qzo");
  RememberFile(settings, FILE_KIND_REGISTERS, "/w/par/machine.dat");
  RememberFile(settings, FILE_KIND_SOURCE, "/w/src/a.qzc");
  RememberTarget(settings, "/w/a.qzc", "/out/a1.qzo");
  RememberTarget(settings, "/w/b.qzc", "/out/b.qzo");
  settings.programNo = "42";
  std::string reason;
  ASSERT_TRUE(WriteWorkflowSettings(settings, &reason)) << reason;
  // Targets are numbered newest first, so b.qzc, remembered after a.qzc, becomes Source1. No
  // bitmap file was remembered, so that kind gets no line, while the untouched page number is
  // written with its default 001.
  EXPECT_EQ(ReadFileBytes(ConfigFile()),
            "[Ports]\nCOM1=/dev/ttyUSB0\n[Workflow]\nObjectFile=/w/程序/blink.qzo\nRegisterFile=/w/par/machine.dat\n"
            "SourceFile=/w/src/a.qzc\nProgramNumber=42\nParamPage=001\nSource1=/w/b.qzc\nTarget1=/out/b.qzo\nSource2=/w/a.qzc\n"
            "Target2=/out/a1.qzo\n");

  const WorkflowSettings back = ReadWorkflowSettings();
  EXPECT_EQ(back.lastFile, settings.lastFile);
  EXPECT_EQ(back.programNo, "42");
  EXPECT_EQ(back.pageNo, "001");
  EXPECT_EQ(back.chosenTargets, settings.chosenTargets);
  EXPECT_EQ(FolderFor(back, FILE_KIND_OBJECT), "/w/程序");
  EXPECT_EQ(FolderFor(back, FILE_KIND_BITMAP), "");
  EXPECT_EQ(FolderFor(back, FILE_KIND_SOURCE), "/w/src");
}

TEST_F(WorkflowSettingsTest, TheTargetProposedIsBesideTheSourceUnlessOneWasChosenForIt) {
  WorkflowSettings settings;
  EXPECT_EQ(ProposedTarget(settings, "/w/blink.qzc"), "/w/blink.qzo");
  EXPECT_EQ(ProposedTarget(settings, "/w/notes"), "/w/notes.qzo");
  // Just the last extension is replaced: main.prog.qzc gives main.prog.qzo, and the dot in v1.2
  // stays.
  EXPECT_EQ(ProposedTarget(settings, "/w/v1.2/main.prog.qzc"), "/w/v1.2/main.prog.qzo");
  EXPECT_EQ(ProposedTarget(settings, ""), "");

  RememberTarget(settings, "/w/blink.qzc", "/usb/blink-test.qzo");
  RememberTarget(settings, "/w/other.qzc", "/usb/other.qzo");
  RememberTarget(settings, "/w/blink.qzc", "/usb/blink.qzo");  // chosen again: one entry, first
  EXPECT_EQ(ProposedTarget(settings, "/w/blink.qzc"), "/usb/blink.qzo");
  EXPECT_EQ(settings.chosenTargets.size(), 2u);
  EXPECT_EQ(settings.chosenTargets[0].first, "/w/blink.qzc");

  // The oldest choice goes once the list is full.
  for (std::size_t i = 0; i < CHOSEN_TARGET_LIMIT; ++i) {
    // These entries alone fill the list, so both earlier choices drop out and blink.qzc falls back
    // to the target beside it.
    RememberTarget(settings, "/w/p" + std::to_string(i) + ".qzc", "/t/p" + std::to_string(i) + ".qzo");
  }
  EXPECT_EQ(settings.chosenTargets.size(), CHOSEN_TARGET_LIMIT);
  EXPECT_EQ(ProposedTarget(settings, "/w/blink.qzc"), "/w/blink.qzo");
}

TEST_F(WorkflowSettingsTest, AnUnwritableConfigurationKeepsTheFileAsItWas) {
  WriteFileBytes(m_dir.File("VelkorPC"), "a file where the folder should be");
  std::string reason;
  WorkflowSettings settings;
  settings.pageNo = "7";
  EXPECT_FALSE(WriteWorkflowSettings(settings, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadFileBytes(m_dir.File("VelkorPC")), "a file where the folder should be");
  // The 7 never reached the disk, so reading gives the default page again.
  EXPECT_EQ(ReadWorkflowSettings().pageNo, "001");
}

}  // namespace
}  // namespace velkor
