#pragma once
// The base of every wrapper around one native GDI+ object, and the owner
// contract through which a wrapper reaches its canvas.
//
// Lifetime rules:
// - An object made with an owner registers itself with it and unregisters
//   when it is destroyed. The owner keeps a registry (TGPObjectRegistry) and,
//   when it ends, detaches every registered object and frees those it was
//   given to own, except those still held through interface references.
// - Sub-objects a wrapper owns (a pen's brush, a font's brush, a gradient's
//   ellipse path) know the owner but are not registered: only their parent
//   frees them, and the parent's DetachOwner passes on to them.
// - The native object is made lazily by GetHandle and dropped by FreeHandle.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>

#include "graphics/gdiplus/gptypes.h"
#include "graphics/geometry/numberformat.h"

namespace mevane {

class TAMGPGraphicsObject;
class TAMGPPen;

// Source as a T when it is one: objects of exactly T (a canvas's own and its
// saved states', copied for every element drawn) without a dynamic cast.
template <typename T, typename TBase>
const T* GraphicsObjectAs(const TBase& Source) {
  if (typeid(Source) == typeid(T)) return static_cast<const T*>(&Source);
  return dynamic_cast<const T*>(&Source);
}

// The four operations a wrapper needs from its owner canvas.
class IGPObjectOwner {
 public:
  virtual ~IGPObjectOwner() = default;
  // Operation 0: add Obj to the registry. Operation 1: take it out without
  // freeing it and call Obj->DetachOwner(this).
  virtual void NotifyGPObject(TAMGPGraphicsObject* Obj, int Operation) = 0;
  // The native graphics object, made on first request.
  virtual GpGraphics* Handle() = 0;
  // The world matrix as the owner records it.
  virtual TMatrix Matrix() = 0;
  // The owner's current pen.
  virtual TAMGPPen* Pen() = 0;
};

using TGUID = GUID;

class TAMGPGraphicsObject {
 public:
  using TNotifyEvent = std::function<void(TAMGPGraphicsObject* Sender)>;

  explicit TAMGPGraphicsObject(IGPObjectOwner* AOwner);
  virtual ~TAMGPGraphicsObject();
  TAMGPGraphicsObject(const TAMGPGraphicsObject&) = delete;
  TAMGPGraphicsObject& operator=(const TAMGPGraphicsObject&) = delete;

  virtual const char* ClassName() const { return "TAMGPGraphicsObject"; }

  // The native object, made on first use by the wrappers that can.
  void* Handle() { return GetHandle(); }
  virtual void* GetHandle() { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  IGPObjectOwner* Owner() const { return FOwner; }
  virtual void DetachOwner(IGPObjectOwner* Canvas);

  // Copies every setting of Source (an object of the same class, or what the
  // class accepts); anything else raises EConvertError.
  virtual void Assign(const TAMGPGraphicsObject& Source);
  // A new object of the same class, with the same owner, assigned from this.
  std::unique_ptr<TAMGPGraphicsObject> Clone() const;
  // A sub-object of a parent wrapper: it knows the owner but stays out of
  // the owner's registry; only the parent frees it.
  template <typename T>
  static std::unique_ptr<T> CreateChild(IGPObjectOwner* AOwner) {
    std::unique_ptr<T> child = std::make_unique<T>(AOwner);
    static_cast<TAMGPGraphicsObject*>(child.get())->BecomeChild();
    return child;
  }
  template <typename T>
  std::unique_ptr<T> CloneAs() const {
    return std::unique_ptr<T>(static_cast<T*>(Clone().release()));
  }
  // Readies the object for drawing one shape with bounds aRect at Opacity;
  // answers the object to draw with.
  virtual TAMGPGraphicsObject* Prepare(const TRectF& aRect, float Opacity);
  // Pushes the settings into a live native object.
  virtual void Update() {}
  // Drops the native object; the next GetHandle makes a new one.
  virtual void FreeHandle() { FHandle = nullptr; }

  TNotifyEvent OnChange;
  TNotifyEvent& OnChanged = OnChange;

  // Reference counting for interface-held objects: the last Release frees.
  int _AddRef();
  int _Release();
  int RefCount() const { return FRefCount.load(); }
  virtual HRESULT QueryInterface(const TGUID& IID, void** Obj);

 protected:
  // The "virtual constructor": a fresh object of the actual class.
  virtual std::unique_ptr<TAMGPGraphicsObject> NewInstance(IGPObjectOwner* AOwner) const = 0;
  virtual void DoChange();
  [[noreturn]] void AssignError(const TAMGPGraphicsObject& Source) const;
  // The owner, for the operations that need one; raises "%s has no owner"
  // (the class name) without one.
  IGPObjectOwner* RequireOwner() const;
  // Turns a freshly made object into a sub-object of a parent wrapper: it
  // keeps the owner but leaves the owner's registry.
  void BecomeChild();
  // The same for a sub-object a parent holds as a member.
  static void AdoptAsChild(TAMGPGraphicsObject& Child) { Child.BecomeChild(); }

  void* FHandle = nullptr;

 private:
  IGPObjectOwner* FOwner;
  bool FRegistered = false;
  std::atomic<int> FRefCount{0};
};

// A reference through the counted interface (like an interface variable).
template <typename T>
class TGPRef {
 public:
  TGPRef() = default;
  TGPRef(std::nullptr_t) {}
  explicit TGPRef(T* p) : p_(p) {
    if (p_) p_->_AddRef();
  }
  // Takes over a new object: from here on its count decides its life.
  explicit TGPRef(std::unique_ptr<T> p) : TGPRef(p.release()) {}
  TGPRef(const TGPRef& o) : TGPRef(o.p_) {}
  TGPRef(TGPRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  TGPRef& operator=(TGPRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TGPRef() {
    if (p_) p_->_Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const TGPRef& a, const TGPRef& b) { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace mevane
