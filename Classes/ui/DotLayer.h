#pragma once

#include "ParentLayer.h"
#include "engine/base/Geometry.h"

/// The row of page dots under a paged shelf: one dot per page, 20 units apart to the right of the
/// layer's position, the dot of the page in view highlighted. Set the page count before the layer enters
/// the stage; the dots are made then, once. Unlike other modal layers it neither dims nor takes touches
/// nor keys. Pages count from 1.
class DotLayer : public ParentLayer {
public:
    static constexpr int kFirstDotTag = 100;  // the dot of page i carries 100 + i
    static constexpr float kDotSpacing = 20;  // design units

    static DotLayer* create();

    bool init() override;
    void onEnter() override;

    virtual int getpageCount() const;
    /// Only the count at the first entering counts.
    virtual void setpageCount(int count);
    virtual engine::Vec2 getDotPoint() const;
    virtual void setDotPoint(engine::Vec2 point);

    /// Highlights the dot of `page` instead of the one highlighted so far. A page with no dot (or a call
    /// before the dots are made) is ignored, so exactly one dot stays highlighted.
    void changePage(long page);
    void changeOldDot();
    void changeNewDot();

    int getCurPage() const { return curPage; }

private:
    void setDotPicture(int page, const char* picture);

    bool isBuilt = false;
    int oldPage = 0;
    int curPage = 0;
    int pageCount = 0;
    engine::Vec2 dotPoint;
};
