// Precompiled for the test programs: the library set plus the test frameworks.
#pragma once
#include "Common.h"

#include <QTemporaryDir>
#if __has_include(<QTest>)  // the fuzz program does without Qt Test
#include <QTest>
#endif
#include <gmock/gmock.h>
#include <gtest/gtest.h>
