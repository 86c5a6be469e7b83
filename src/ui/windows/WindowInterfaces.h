#pragma once

// What every window offers to whoever opened it. A window's own interface derives from it
// virtually (class IWindowX : public virtual IWindowTypical), so that the window, which gets
// IWindowTypical through its base window too, holds one of it.
class IWindowTypical
{
public:
    virtual ~IWindowTypical() = default;
    virtual int ShowModal() = 0;
    virtual void Show() = 0;
};

// Told when a window goes away (before it is destroyed).
class IWindowsObserver
{
public:
    virtual ~IWindowsObserver() = default;
    virtual void WindowDestroyed(IWindowTypical *window) = 0;
};

class IWindowSubject
{
public:
    virtual ~IWindowSubject() = default;
    virtual void AttachObserver(IWindowsObserver *observer) = 0;
    virtual void DetachObserver(IWindowsObserver *observer) = 0;
    virtual void NotifyObservers() = 0;
};
