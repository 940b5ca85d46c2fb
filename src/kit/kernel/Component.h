// Components: named objects with an owner that destroys them.
#pragma once

#include <QString>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

enum TOperation { opInsert, opRemove };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int i) const { return FComponents[std::size_t(i)]; }
    // Names compare without regard to letter case, as component names do.
    TComponent* FindComponent(const QString& name) const;
    // Destroys every owned component now, last made first.
    void DestroyComponents();

    // Links two components so that whichever is destroyed first tells the other
    // through Notification (opRemove): references that do not own stay sound.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

protected:
    virtual void Notification(TComponent*, TOperation) {}

private:
    TComponent* FOwner = nullptr;
    QString FName;
    int FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};
