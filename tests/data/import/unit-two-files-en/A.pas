unit A;
interface
resourcestring
  SA = 'Apple';
implementation
end.
