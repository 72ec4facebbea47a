unit LfOnly;

interface

resourcestring
  // the greeting comes first
  SAfterComment = 'After a comment';
  SSecond = 'Second'; // trailing comment
  SThird = 'Third';

implementation

end.
