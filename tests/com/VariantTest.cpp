/*
 * Tests the SAFEARRAY and VARIANT routines. BSTR vectors keep their lower bound and count, and
 * indices or dimensions out of range give DISP_E_BADINDEX. Only VT_BSTR vectors can be created,
 * and VariantCopy duplicates arrays and texts instead of sharing them.
 */
#include "common/com/Variant.h"

#include <gtest/gtest.h>

#include "common/com/Bstr.h"

namespace {

// Builds a one-dimensional BSTR vector starting at lowerBound. Each element is put from a
// temporary Bstr that is freed at the end of its pass.
SAFEARRAY* MakeArray(LONG lowerBound, std::initializer_list<const char*> items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, lowerBound, static_cast<ULONG>(items.size()));
  LONG index = lowerBound;
  for (const char* item : items) {
    com::Bstr text(item);
    EXPECT_EQ(SafeArrayPutElement(array, &index, text.Get()), S_OK);
    ++index;
  }
  return array;
}

// Reads one element back as UTF-8. The element comes out as a copy held by text.
std::string Element(SAFEARRAY* array, LONG index) {
  com::Bstr text;
  EXPECT_EQ(SafeArrayGetElement(array, &index, text.Out()), S_OK);
  return text.Utf8();
}

TEST(SafeArray, BoundsFollowTheLowerBoundAndTheCount) {
  SAFEARRAY* array = MakeArray(0, {"0", "1.0.4"});
  LONG low = 99, high = 99;
  EXPECT_EQ(SafeArrayGetLBound(array, 1, &low), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &high), S_OK);
  EXPECT_EQ(low, 0);
  // Lower bound 0 with two items gives upper bound 0 + 2 - 1 = 1.
  EXPECT_EQ(high, 1);
  EXPECT_EQ(Element(array, 1), "1.0.4");
  SafeArrayDestroy(array);
}

TEST(SafeArray, EmptyArrayHasUpperBoundBelowItsLowerBound) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 0);
  ASSERT_NE(array, nullptr);
  LONG high = 0;
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &high), S_OK);
  // Lower bound 0 with no items gives 0 + 0 - 1 = -1.
  EXPECT_EQ(high, -1);
  SafeArrayDestroy(array);
}

TEST(SafeArray, RefusesIndicesOutsideTheBoundsAndOtherDimensions) {
  SAFEARRAY* array = MakeArray(1, {"a"});
  com::Bstr text;
  // With lower bound 1 and one item, only index 1 is valid, so 0, 2 and -1 all fall outside.
  for (LONG index : {0, 2, -1}) {
    EXPECT_EQ(SafeArrayGetElement(array, &index, text.Out()), DISP_E_BADINDEX) << index;
    EXPECT_EQ(SafeArrayPutElement(array, &index, text.Get()), DISP_E_BADINDEX) << index;
  }
  LONG bound;
  // The vector has one dimension, so asking for dimension 2 is refused.
  EXPECT_EQ(SafeArrayGetLBound(array, 2, &bound), DISP_E_BADINDEX);
  SafeArrayDestroy(array);
}

TEST(SafeArray, OnlyTextElementsAreSupported) {
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 3), nullptr);
}

TEST(Variant, CopyDuplicatesArraysAndTexts) {
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_BSTR;
  source.parray = MakeArray(0, {"x", "y"});
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  // A different array pointer, and reading "y" after the source is cleared, show that the copy
  // owns its own elements.
  EXPECT_NE(copy.parray, source.parray);
  VariantClear(&source);
  EXPECT_EQ(source.vt, VT_EMPTY);
  EXPECT_EQ(Element(copy.parray, 1), "y");
  VariantClear(&copy);

  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = com::Utf8ToBstr("скрипт");
  VARIANT textCopy;
  VariantInit(&textCopy);
  ASSERT_EQ(VariantCopy(&textCopy, &text), S_OK);
  // A separate BSTR holding the same Cyrillic text shows a deep copy and a UTF-8 round trip.
  EXPECT_NE(textCopy.bstrVal, text.bstrVal);
  EXPECT_EQ(com::BstrToUtf8(textCopy.bstrVal), "скрипт");
  VariantClear(&text);
  VariantClear(&textCopy);
}

}  // namespace
