#include <gtest/gtest.h>

#include "graphics/gdiplus/gpimage.h"
#include "graphics/gdiplus/gppath.h"
#include "graphics/gdiplus/gpregistry.h"
#include "tests/graphics/gpfakeowner.h"

namespace mevane {
namespace {

using testing::TFakeOwner;

TEST(GPObject, FreeingAnOwnedObjectUnregistersIt) {
  auto owner = std::make_unique<TFakeOwner>();
  {
    TAMGPPath path(owner.get());
    EXPECT_TRUE(owner->Registry.Contains(&path));
    EXPECT_EQ(path.Owner(), owner.get());
  }
  EXPECT_EQ(owner->Registry.Count(), 0u);
  owner.reset();  // frees nothing twice
}

// A path that reports its destruction.
class TProbePath : public TAMGPPath {
 public:
  TProbePath(IGPObjectOwner* AOwner, int* Destroyed) : TAMGPPath(AOwner), FDestroyed(Destroyed) {}
  ~TProbePath() override { ++*FDestroyed; }

 private:
  int* FDestroyed;
};

TEST(GPObject, OwnerEndFreesAdoptedAndDetachesTheRest) {
  int destroyed = 0;
  auto owner = std::make_unique<TFakeOwner>();
  auto kept = std::make_unique<TProbePath>(owner.get(), &destroyed);
  owner->Registry.Adopt(std::make_unique<TProbePath>(owner.get(), &destroyed));
  EXPECT_EQ(owner->Registry.Count(), 2u);
  owner.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(kept->Owner(), nullptr);  // detached, still usable
  kept->LineTo(1, 1);
  kept.reset();
  EXPECT_EQ(destroyed, 2);
}

TEST(GPObject, InterfaceHeldObjectOutlivesItsOwnerOnce) {
  // An object both given to the owner and held by interface references is
  // freed exactly once, by whichever lets go last.
  auto owner = std::make_unique<TFakeOwner>();
  auto path = std::make_unique<TAMGPPath>(owner.get());
  TAMGPPath* raw = path.get();
  TGPRef<TAMGPPath> ref(raw);
  owner->Registry.Adopt(std::move(path));
  owner.reset();  // detaches, does not free: a reference holds it
  EXPECT_EQ(ref->Owner(), nullptr);
  ref->LineTo(2, 2);
  EXPECT_EQ(ref->Count(), 2);
  ref = nullptr;  // frees it; the sanitizer sees any double free

  auto owner2 = std::make_unique<TFakeOwner>();
  auto path2 = std::make_unique<TAMGPPath>(owner2.get());
  TGPRef<TAMGPPath> ref2(path2.get());
  owner2->Registry.Adopt(std::move(path2));
  ref2 = nullptr;  // freed by its reference: out of the registry
  EXPECT_EQ(owner2->Registry.Count(), 0u);
}

TEST(GPObject, CloneKeepsClassAndOwner) {
  TFakeOwner owner;
  TAMGPPath path(&owner);
  path.SetFillMode(fmNonZero);
  path.AddLine(0, 0, 10, 10);
  std::unique_ptr<TAMGPGraphicsObject> copy = static_cast<TAMGPGraphicsObject&>(path).Clone();
  auto* typed = dynamic_cast<TAMGPPath*>(copy.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->Owner(), &owner);
  EXPECT_TRUE(owner.Registry.Contains(typed));
  EXPECT_EQ(typed->FillMode(), fmNonZero);
  EXPECT_EQ(typed->Count(), 2);
  typed->AddLine(10, 10, 20, 0);
  EXPECT_EQ(path.Count(), 2);  // independent
}

TEST(GPObject, DetachOwnerOnlyFromItsOwner) {
  TFakeOwner owner, other;
  TAMGPPath path(&owner);
  path.DetachOwner(&other);
  EXPECT_EQ(path.Owner(), &owner);
  owner.NotifyGPObject(&path, 1);  // out of the registry, detached
  EXPECT_EQ(path.Owner(), nullptr);
  EXPECT_FALSE(owner.Registry.Contains(&path));
}

TEST(GPObject, FreeHandleIsHarmlessAndHandleComesBack) {
  TAMGPPath path(nullptr);
  path.FreeHandle();
  EXPECT_FALSE(path.HandleAllocated());
  EXPECT_NE(path.Handle(), nullptr);
  path.FreeHandle();
  EXPECT_NE(path.Handle(), nullptr);
}

TEST(GPObject, ReferenceCountingAndInterfaces) {
  auto image = std::make_unique<TAMGPBitmap>();
  EXPECT_EQ(image->RefCount(), 0);
  void* obj = reinterpret_cast<void*>(1);
  const TGUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(image->QueryInterface(other, &obj), E_NOINTERFACE);
  EXPECT_EQ(obj, nullptr);
  IAMGPImage ref(std::move(image));
  EXPECT_EQ(ref->RefCount(), 1);
  void* intf = nullptr;
  EXPECT_EQ(ref->QueryInterface(IID_IAMGPImage, &intf), S_OK);
  EXPECT_EQ(intf, ref.get());
  EXPECT_EQ(ref->_Release(), 1);  // the reference QueryInterface took
  // Without a place for the result no reference is taken that nobody releases.
  EXPECT_EQ(ref->QueryInterface(IID_IAMGPImage, nullptr), E_NOINTERFACE);
  EXPECT_EQ(ref->RefCount(), 1);
  ref = nullptr;  // the last reference frees the object
}

TEST(GPObject, AssignFromAnotherClassRaises) {
  TAMGPPath path(nullptr);
  TAMGPBitmap bitmap;
  try {
    path.Assign(bitmap);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TAMGPBitmap to a TAMGPPath");
  }
}

}  // namespace
}  // namespace mevane
